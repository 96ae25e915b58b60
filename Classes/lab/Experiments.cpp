/*
 * Turns a level number into a scene by calling the static scene() of the one experiment class tied
 * to that level, so the other nine are not touched.
 */
#include "Classes/lab/Experiments.h"

#include "Classes/experiments/phase10_PoppingBalloons.h"
#include "Classes/experiments/phase1_balloon_inBottle.h"
#include "Classes/experiments/phase2_fire_water_balloon.h"
#include "Classes/experiments/phase3_balloon_Inflate.h"
#include "Classes/experiments/phase4_ballon_in_hotcold_water.h"
#include "Classes/experiments/phase5_Flying_balloon.h"
#include "Classes/experiments/Phase6_Baloon_onNailBed.h"
#include "Classes/experiments/phase7_ballon_air_pressure_experiment.h"
#include "Classes/experiments/phase8_balloon_blaster.h"
#include "Classes/experiments/phase9_ballacing_ballon.h"

engine::Scene* experimentSceneForLevel(int level) {
    switch (level) {
    // The number in a class name is not its level: level 1 opens phase8 and level 8 opens phase1,
    // so match cases by level, never by name.
    case 1: return phase8_balloon_blaster::scene();
    case 2: return phase10_PoppingBalloons::scene();
    case 3: return phase3_balloon_Inflate::scene();
    case 4: return phase4_ballon_in_hotcold_water::scene();
    case 5: return phase5_Flying_balloon::scene();
    case 6: return Phase6_Baloon_onNailBed::scene();
    case 7: return phase7_ballon_air_pressure_experiment::scene();
    case 8: return phase1_balloon_inBottle::scene();
    case 9: return phase9_ballacing_ballon::scene();
    case 10: return phase2_fire_water_balloon::scene();
    // Levels such as 0, -1 or 11 end here, so callers must test for null before using the result.
    default: return nullptr;
    }
}
