/*
 * Describes the wait as text, including when no tween was given or Dispose has dropped it.
 */
#include "framework/core/MCoroutineTween.h"

#include "framework/core/detail/Format.h"

namespace M {

std::string MCoroutineTween::ToString() const {
    if (!_tweener) return "[MCoroutineTween: no tween]";
    return "[MCoroutineTween: tween of " + detail::ShortFloat(_tweener->Duration()) + " s, " +
           (_tweener->IsPlaying() ? "playing" : "ended") + "]";
}

} // namespace M
