#include "Classes/lab/Experiments.h"

#include "Classes/experiments/phase4_ballon_in_hotcold_water.h"
#include "Classes/experiments/phase8_balloon_blaster.h"

engine::Scene* experimentSceneForLevel(int level) {
    switch (level) {
    case 1: return phase8_balloon_blaster::scene();
    case 4: return phase4_ballon_in_hotcold_water::scene();
    default: return nullptr;
    }
}
