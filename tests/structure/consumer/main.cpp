// An outside program: includes the umbrella header and links the installed library.
#include <zrcore.h>

#include <cstdio>

int main() {
    engine::EngineNode* node = engine::EngineNode::node();
    node->setPosition(3, 4);
    bool ok = node->getPosition() == engine::EnginePoint(3, 4);
    engine::EngineAutoreleasePool::instance()->drain();
    std::printf(ok ? "consumer ok\n" : "consumer wrong\n");
    return ok ? 0 : 1;
}
