#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Kelvo::Core::UI {

// What the end screen shows about a finished run: header text, score, best score, stars, reward
// and the level played.
class EndScreenParameters {
public:
    const std::string& Message() const { return m_message; }
    void SetMessage(std::string message) { m_message = std::move(message); }
    std::int32_t Score() const { return m_score; }
    void SetScore(std::int32_t score) { m_score = score; }
    std::int32_t BestScore() const { return m_bestScore; }
    void SetBestScore(std::int32_t bestScore) { m_bestScore = bestScore; }
    std::int32_t Stars() const { return m_stars; }
    void SetStars(std::int32_t stars) { m_stars = stars; }
    std::int32_t Reward() const { return m_reward; }
    void SetReward(std::int32_t reward) { m_reward = reward; }
    std::int32_t LevelId() const { return m_levelId; }
    void SetLevelId(std::int32_t levelId) { m_levelId = levelId; }

private:
    std::string m_message;
    std::int32_t m_score = 0;
    std::int32_t m_bestScore = 0;
    std::int32_t m_stars = 0;
    std::int32_t m_reward = 0;
    std::int32_t m_levelId = 0;
};

} // namespace Kelvo::Core::UI
