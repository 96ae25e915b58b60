#include "Classes/lab/Experiments.h"

#include "Classes/experiments/Phase6_Baloon_onNailBed.h"
#include "Classes/experiments/phase2_fire_water_balloon.h"
#include "Classes/experiments/phase8_balloon_blaster.h"
#include "Classes/experiments/phase9_ballacing_ballon.h"

engine::Scene* experimentSceneForLevel(int level) {
    switch (level) {
    case 1: return phase8_balloon_blaster::scene();
    case 6: return Phase6_Baloon_onNailBed::scene();
    case 9: return phase9_ballacing_ballon::scene();
    case 10: return phase2_fire_water_balloon::scene();
    default: return nullptr;
    }
}
