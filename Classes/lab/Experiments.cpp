#include "Classes/lab/Experiments.h"

#include "Classes/experiments/phase5_Flying_balloon.h"
#include "Classes/experiments/phase8_balloon_blaster.h"

engine::Scene* experimentSceneForLevel(int level) {
    switch (level) {
    case 1: return phase8_balloon_blaster::scene();
    case 5: return phase5_Flying_balloon::scene();
    default: return nullptr;
    }
}
