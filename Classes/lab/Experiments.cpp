#include "Classes/lab/Experiments.h"

#include "Classes/experiments/phase3_balloon_Inflate.h"
#include "Classes/experiments/phase8_balloon_blaster.h"

engine::Scene* experimentSceneForLevel(int level) {
    switch (level) {
    case 1: return phase8_balloon_blaster::scene();
    case 3: return phase3_balloon_Inflate::scene();
    default: return nullptr;
    }
}
