#include "Classes/lab/Experiments.h"

#include "Classes/experiments/phase1_balloon_inBottle.h"
#include "Classes/experiments/phase8_balloon_blaster.h"

engine::Scene* experimentSceneForLevel(int level) {
    switch (level) {
    case 1: return phase8_balloon_blaster::scene();
    case 8: return phase1_balloon_inBottle::scene();
    default: return nullptr;
    }
}
