#pragma once

namespace client {

// The pause before the next attempt of something that is retried until it succeeds: about 1 s
// after the first failure, doubling with each further failure up to 30 s. Each pause is drawn
// from the last quarter below its step (0.75 to 1 times it), so that players who lost the server
// at the same moment do not all come back at the same moment.
class RetryBackoff {
  public:
    static constexpr float kFirstSeconds = 1;
    static constexpr float kLongestSeconds = 30;
    static constexpr float kJitter = 0.25f;  // the share a pause may fall short of its step

    // Counts one more failure and answers the pause before the next attempt, in seconds.
    [[nodiscard]] float NextPause();
    // The attempt succeeded: the next failure starts again at the first step.
    void Reset() { failures_ = 0; }
    int Failures() const { return failures_; }

  private:
    int failures_ = 0;
};

}  // namespace client
