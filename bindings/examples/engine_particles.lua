local sparks = EngineParticleSystemQuad:create("particles/sparks.plist")
if sparks then
    sparks:setAutoRemoveOnFinish(true)      -- leaves its parent when done
    sparks:setPositionType(EngineParticleSystem.kPositionTypeRelative)
end
