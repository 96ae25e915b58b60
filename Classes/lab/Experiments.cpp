#include "Classes/lab/Experiments.h"

#include "Classes/experiments/phase7_ballon_air_pressure_experiment.h"
#include "Classes/experiments/phase8_balloon_blaster.h"

engine::Scene* experimentSceneForLevel(int level) {
    switch (level) {
    case 1: return phase8_balloon_blaster::scene();
    case 7: return phase7_ballon_air_pressure_experiment::scene();
    default: return nullptr;
    }
}
