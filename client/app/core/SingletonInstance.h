#pragma once

namespace client {

// A service reached through `T::Instance()`: created with T's parameterless constructor on first
// access and kept for the life of the process. Usage: `class SoundManager : public
// SingletonInstance<SoundManager>`, with the constructor public or the base a friend.
template <typename T>
class SingletonInstance {
  public:
    static T& Instance() {
        static T instance;
        return instance;
    }

  protected:
    SingletonInstance() = default;
    ~SingletonInstance() = default;
    SingletonInstance(const SingletonInstance&) = delete;
    SingletonInstance& operator=(const SingletonInstance&) = delete;
};

}  // namespace client
