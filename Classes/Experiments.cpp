/*
 * Answers null for every level number, so callers need a null check.
 */
#include "Classes/Experiments.h"

engine::Scene* experimentSceneForLevel(int level) {
    switch (level) {
    default: return nullptr;
    }
}
