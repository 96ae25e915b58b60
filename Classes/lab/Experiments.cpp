#include "Classes/lab/Experiments.h"

#include "Classes/experiments/phase10_PoppingBalloons.h"
#include "Classes/experiments/phase8_balloon_blaster.h"

engine::Scene* experimentSceneForLevel(int level) {
    switch (level) {
    case 1: return phase8_balloon_blaster::scene();
    case 2: return phase10_PoppingBalloons::scene();
    default: return nullptr;
    }
}
