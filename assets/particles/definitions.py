"""The game's particle effects, in the terms of the particle-definition format.

Each entry gives the values that differ from BASE. Units are design pixels, seconds and degrees
(0 = right, 90 = up); colours are 0..1. A system emits maxParticles / particleLifespan particles a
second for `duration` seconds (-1: for ever), so a short duration with a short lifespan makes a
burst. `texture` names one of the generated textures in textures.py.
"""

GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA = 1, 770, 771

BASE = {
    "emitterType": 0,
    "maxParticles": 50, "duration": -1.0,
    "angle": 90.0, "angleVariance": 0.0,
    "speed": 0.0, "speedVariance": 0.0,
    "gravityx": 0.0, "gravityy": 0.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "particleLifespan": 1.0, "particleLifespanVariance": 0.0,
    "startParticleSize": 20.0, "startParticleSizeVariance": 0.0,
    "finishParticleSize": 20.0, "finishParticleSizeVariance": 0.0,
    "rotationStart": 0.0, "rotationStartVariance": 0.0,
    "rotationEnd": 0.0, "rotationEndVariance": 0.0,
    "startColorRed": 1.0, "startColorGreen": 1.0, "startColorBlue": 1.0, "startColorAlpha": 1.0,
    "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.0, "startColorVarianceBlue": 0.0,
    "startColorVarianceAlpha": 0.0,
    "finishColorRed": 1.0, "finishColorGreen": 1.0, "finishColorBlue": 1.0, "finishColorAlpha": 0.0,
    "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0, "finishColorVarianceBlue": 0.0,
    "finishColorVarianceAlpha": 0.0,
    "blendFuncSource": GL_SRC_ALPHA, "blendFuncDestination": GL_ONE_MINUS_SRC_ALPHA,
    "sourcePositionx": 0.0, "sourcePositiony": 0.0,
    "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
    # radius-mode values, unused by the gravity emitters below but part of every definition
    "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
}


def colour(prefix, r, g, b, a, vr=0.0, vg=0.0, vb=0.0, va=0.0):
    return {f"{prefix}ColorRed": r, f"{prefix}ColorGreen": g, f"{prefix}ColorBlue": b,
            f"{prefix}ColorAlpha": a, f"{prefix}ColorVarianceRed": vr,
            f"{prefix}ColorVarianceGreen": vg, f"{prefix}ColorVarianceBlue": vb,
            f"{prefix}ColorVarianceAlpha": va}


EFFECTS = {
    # Small sparkle burst after each successful step: bright dots thrown out in every direction,
    # falling and fading within half a second. Added light, so it glows on any background.
    "pop.plist": dict(
        texture="dot", maxParticles=90, duration=0.18,
        angleVariance=180.0, speed=190.0, speedVariance=70.0, gravityy=-260.0,
        particleLifespan=0.5, particleLifespanVariance=0.15,
        startParticleSize=20.0, startParticleSizeVariance=8.0, finishParticleSize=4.0,
        **colour("start", 1.0, 0.85, 0.35, 1.0, 0.0, 0.15, 0.35),
        **colour("finish", 1.0, 0.6, 0.3, 0.0),
        sourcePositionVariancex=6.0, sourcePositionVariancey=6.0,
        blendFuncSource=GL_SRC_ALPHA, blendFuncDestination=GL_ONE,
    ),
    # Completion confetti, placed at the top centre: a shower of bright paper pieces that
    # spin and flutter down over the whole width for about three seconds.
    "Complete_Particle.plist": dict(
        texture="confetti", maxParticles=320, duration=1.6,
        angle=270.0, angleVariance=55.0, speed=240.0, speedVariance=110.0, gravityy=-140.0,
        tangentialAccelVariance=70.0,
        particleLifespan=3.2, particleLifespanVariance=0.8,
        startParticleSize=24.0, startParticleSizeVariance=8.0,
        finishParticleSize=20.0, finishParticleSizeVariance=6.0,
        rotationStartVariance=180.0, rotationEnd=360.0, rotationEndVariance=540.0,
        **colour("start", 0.6, 0.55, 0.55, 1.0, 0.4, 0.45, 0.45),
        **colour("finish", 0.6, 0.55, 0.55, 0.7, 0.4, 0.45, 0.45),
        sourcePositionVariancex=360.0, sourcePositionVariancey=8.0,
    ),
    # Smoke curling out of the two pipes on the main menu, for ever: soft white puffs that rise
    # slowly, swell and thin out.
    "smoke_frompipe.plist": dict(
        texture="smoke", maxParticles=36, duration=-1.0,
        angleVariance=12.0, speed=45.0, speedVariance=15.0, gravityx=8.0, gravityy=12.0,
        particleLifespan=3.0, particleLifespanVariance=0.6,
        startParticleSize=34.0, startParticleSizeVariance=8.0,
        finishParticleSize=100.0, finishParticleSizeVariance=20.0,
        rotationStartVariance=180.0, rotationEndVariance=90.0,
        **colour("start", 0.96, 0.96, 0.98, 0.55, 0.03, 0.03, 0.02, 0.1),
        **colour("finish", 0.92, 0.92, 0.95, 0.0),
        sourcePositionVariancex=6.0,
    ),
    # Bubbles drifting up the level screen, for ever, from a line along its bottom edge (the
    # level screen gives this system no position, so it sits where the file says).
    "level_bubble.plist": dict(
        texture="bubble", maxParticles=45, duration=-1.0,
        angleVariance=10.0, speed=70.0, speedVariance=25.0, gravityy=8.0,
        tangentialAccelVariance=6.0,
        particleLifespan=10.0, particleLifespanVariance=2.0,
        startParticleSize=24.0, startParticleSizeVariance=12.0,
        finishParticleSize=34.0, finishParticleSizeVariance=12.0,
        **colour("start", 0.75, 0.92, 1.0, 0.7, 0.15, 0.08, 0.0, 0.2),
        **colour("finish", 0.85, 0.95, 1.0, 0.15),
        sourcePositionx=512.0, sourcePositiony=-30.0, sourcePositionVariancex=520.0,
    ),
    # The level chosen: three of these (the level screen gives each a balloon picture) throw
    # balloons up and out from the centre slot; they fall back and fade.
    "level_select.plist": dict(
        texture="balloon", maxParticles=48, duration=0.3,
        angleVariance=180.0, speed=330.0, speedVariance=110.0, gravityy=-380.0,
        particleLifespan=1.6, particleLifespanVariance=0.4,
        startParticleSize=60.0, startParticleSizeVariance=14.0,
        finishParticleSize=44.0, finishParticleSizeVariance=10.0,
        rotationStartVariance=25.0, rotationEndVariance=60.0,
        **colour("start", 1.0, 1.0, 1.0, 1.0),
        **colour("finish", 1.0, 1.0, 1.0, 0.0),
        sourcePositionVariancex=20.0, sourcePositionVariancey=20.0,
    ),
    # Touch on the main menu: a handful of bubbles (the menu gives them a blue or brown bubble
    # picture) puff up from the finger and fade.
    "Tree_Touch.plist": dict(
        texture="bubble", maxParticles=60, duration=0.2,
        angleVariance=60.0, speed=120.0, speedVariance=50.0, gravityy=70.0,
        particleLifespan=1.1, particleLifespanVariance=0.35,
        startParticleSize=30.0, startParticleSizeVariance=12.0,
        finishParticleSize=12.0, finishParticleSizeVariance=5.0,
        **colour("start", 1.0, 1.0, 1.0, 1.0),
        **colour("finish", 1.0, 1.0, 1.0, 0.0),
        sourcePositionVariancex=8.0, sourcePositionVariancey=8.0,
    ),
    # A balloon bursting: shreds of red rubber flung out fast in every direction, tumbling and
    # dropping, with a quick bright flash of dots.
    "Baloon_Blast.plist": dict(
        texture="shred", maxParticles=180, duration=0.15,
        angleVariance=180.0, speed=360.0, speedVariance=150.0, gravityy=-520.0,
        radialAcceleration=-120.0,
        particleLifespan=0.75, particleLifespanVariance=0.25,
        startParticleSize=22.0, startParticleSizeVariance=9.0,
        finishParticleSize=9.0, finishParticleSizeVariance=4.0,
        rotationStartVariance=180.0, rotationEndVariance=720.0,
        **colour("start", 0.95, 0.25, 0.3, 1.0, 0.05, 0.2, 0.2),
        **colour("finish", 0.85, 0.2, 0.25, 0.0),
        sourcePositionVariancex=18.0, sourcePositionVariancey=18.0,
    ),
    # The candle blown out by the burst: a thin grey wisp rising and curling from the wick for
    # a couple of seconds, then gone.
    "candleoff.plist": dict(
        texture="smoke", maxParticles=34, duration=2.4,
        angleVariance=7.0, speed=42.0, speedVariance=12.0, gravityy=18.0,
        tangentialAccelVariance=18.0,
        particleLifespan=2.0, particleLifespanVariance=0.5,
        startParticleSize=12.0, startParticleSizeVariance=4.0,
        finishParticleSize=48.0, finishParticleSizeVariance=10.0,
        rotationStartVariance=180.0, rotationEndVariance=120.0,
        **colour("start", 0.55, 0.55, 0.58, 0.6, 0.05, 0.05, 0.05),
        **colour("finish", 0.7, 0.7, 0.72, 0.0),
        sourcePositionVariancex=2.0,
    ),
    # Smoke from the burnt string in the jar, for ever: a light grey column that rises, widens
    # and fades.
    "chimney.plist": dict(
        texture="smoke", maxParticles=38, duration=-1.0,
        angleVariance=10.0, speed=36.0, speedVariance=10.0, gravityy=12.0,
        tangentialAccelVariance=10.0,
        particleLifespan=2.6, particleLifespanVariance=0.6,
        startParticleSize=20.0, startParticleSizeVariance=6.0,
        finishParticleSize=62.0, finishParticleSizeVariance=14.0,
        rotationStartVariance=180.0, rotationEndVariance=90.0,
        **colour("start", 0.82, 0.82, 0.85, 0.5, 0.04, 0.04, 0.04, 0.1),
        **colour("finish", 0.9, 0.9, 0.92, 0.0),
        sourcePositionVariancex=8.0,
    ),
}
