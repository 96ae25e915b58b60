#include "engine/core/Director.h"

#include "engine/core/ArrivalOrder.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Trace.h"

namespace engine {

Director& Director::getInstance() {
    // Never destroyed: at process exit the nodes it holds would call into other singletons
    // (texture cache, touch dispatcher, trace) that may already be gone.
    static Director* director = new Director();
    return *director;
}

Director::Director() = default;

Director::~Director() = default;

void Director::setScene(Scene* scene) {
    Scene* old = running_;
    running_ = scene;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    if (running_) {
        running_->onEnter();
        Trace::instance().scene(running_->layerTypeName());
    }
    if (old) old->release();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    setScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    if (pending_) pending_->release();  // the latest request wins
    pending_ = scene;
}

void Director::setWindowSize(int width, int height) {
    winSize_ = {float(width), float(height)};
}

void Director::runOnFrameThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued_.push_back({ArrivalOrder::take(), std::move(fn)});
}

void Director::runHostCalls() {
    // The cut: every call numbered below `end` is in this batch. Input numbered from `end` on
    // arrived with or after calls that wait for the next tick, so it waits too.
    uint64_t end;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        runningCalls_.swap(queued_);
        end = ArrivalOrder::next();
    }
    TouchDispatcher& input = TouchDispatcher::instance();
    input.takeQueued();
    // Calls queued by these calls wait for the next tick.
    for (QueuedCall& call : runningCalls_) {
        input.deliverTaken(call.arrival, winSize_.height);
        ArrivalOrder::Applying applying(call.arrival);
        call.fn();
    }
    runningCalls_.clear();
    input.deliverTaken(end, winSize_.height);
}

void Director::tick(double dt) {
    const bool animating = animating_;
    if (animating) {
        ++frame_;
        totalTime_ += dt;
        Trace::instance().setClock(totalTime_, frame_);
        scheduler_.setFrame(frame_);
        actionManager_.setFrame(frame_);
    }
    runHostCalls();
    if (!animating) {
        AutoreleasePool::instance().drain();
        return;
    }
    scheduler_.update(dt);
    actionManager_.update(dt);
    bool sceneChanged = false;
    if (pending_) {
        Scene* next = pending_;
        pending_ = nullptr;
        if (next == running_) {
            next->release();  // replacing a scene with itself changes nothing
        } else {
            setScene(next);
            sceneChanged = true;
        }
    }
    AutoreleasePool::instance().drain();
    // The images only the old scene used go with it (the new one was built while it ran, so it
    // holds everything it shares with it).
    if (sceneChanged) TextureCache::instance().removeUnused();

    drawList_.clear();
    if (!running_) {
        if (drawing_) renderer_->render(drawList_, winSize_, int(winSize_.width), int(winSize_.height));
        return;
    }
    if (drawing_) {
        running_->visit(drawList_, AffineTransform::identity(), 1.0f);
        renderer_->render(drawList_, winSize_, int(winSize_.width), int(winSize_.height));
    } else {
        running_->updateTransforms(AffineTransform::identity());
    }
}

void Director::reset() {
    if (pending_) {
        pending_->release();
        pending_ = nullptr;
    }
    if (running_) {
        Scene* old = running_;
        running_ = nullptr;
        old->onExit();
        old->cleanup();
        old->release();
    }
    actionManager_.removeAll();
    scheduler_.removeAll();
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queued_.clear();
    }
    runningCalls_.clear();
    NotificationCenter::getInstance().removeAll();
    AutoreleasePool::instance().drain();
    drawList_.clear();
    animating_ = true;
    drawing_ = true;
    totalTime_ = 0;
    frame_ = 0;
    scheduler_.setFrame(0);
    actionManager_.setFrame(0);
    Trace::instance().setClock(0, 0);
}

}  // namespace engine
