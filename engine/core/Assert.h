#pragma once

// ENGINE_ASSERT(condition, "what holds") checks one of the engine's own invariants: a fact the
// engine's code keeps, so that a failure is a bug in the engine and not in its caller (a caller's
// broken contract is `Require`'s job). In a build with assertions (BRASSMOOR_ASSERTS: Debug, and
// every sanitizer or fuzzing build) a failed one prints the condition, the text and the place to
// standard error and aborts. Otherwise the condition is compiled but never evaluated, so it must
// have no effect the program relies on.

namespace engine {

#if BRASSMOOR_ASSERTS
inline constexpr bool kAssertionsOn = true;
#else
inline constexpr bool kAssertionsOn = false;
#endif

namespace detail {
[[noreturn]] void AssertionFailed(const char* condition, const char* what, const char* file,
                                  int line);
}  // namespace detail

}  // namespace engine

#if BRASSMOOR_ASSERTS
#define ENGINE_ASSERT(condition, what)  \
    ((condition) ? static_cast<void>(0) \
                 : ::engine::detail::AssertionFailed(#condition, what, __FILE__, __LINE__))
#else
#define ENGINE_ASSERT(condition, what) static_cast<void>(sizeof(!(condition)))
#endif
