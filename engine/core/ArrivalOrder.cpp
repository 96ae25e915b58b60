#include "engine/core/ArrivalOrder.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_next{1};
// Read only as a label of what runs now: relaxed, and atomic so that a read from a wrong thread
// (which a test looks for) is a wrong answer rather than a second fault.
std::atomic<uint64_t> g_applying{0};
thread_local uint64_t t_lastTaken = 0;
}  // namespace

// Release and acquire: a frame thread that reads next() == n and then takes a queue's lock sees
// every item numbered below n in that queue (each was numbered and queued under that lock).
uint64_t ArrivalOrder::take() {
    t_lastTaken = g_next.fetch_add(1, std::memory_order_acq_rel);
    return t_lastTaken;
}

uint64_t ArrivalOrder::next() { return g_next.load(std::memory_order_acquire); }

uint64_t ArrivalOrder::lastTakenOnThisThread() { return t_lastTaken; }

uint64_t ArrivalOrder::applying() { return g_applying.load(std::memory_order_relaxed); }

ArrivalOrder::Applying::Applying(uint64_t number)
    : previous_(g_applying.exchange(number, std::memory_order_relaxed)) {}

ArrivalOrder::Applying::~Applying() { g_applying.store(previous_, std::memory_order_relaxed); }

}  // namespace engine
