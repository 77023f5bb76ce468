/*
 * Numbers objects from 1 and marks their shared lifeline dead on destruction.
 */
#include "engine/core/Object.h"

namespace Engine {
namespace {
uint64_t g_nextId = 1;
}

Object::Object() : m_id(g_nextId++), m_life(std::make_shared<detail::Lifeline>()) {}

Object::~Object() { m_life->alive = false; }

} // namespace Engine
