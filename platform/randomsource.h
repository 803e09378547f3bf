#pragma once

#include <cstdint>
#include <random>

// The one generator behind every shuffle pick, drawing 0..32767 like the C runtime's rand().
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int next() = 0;
};

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed) : m_engine(seed) {}
    int next() override { return static_cast<int>(m_engine() % 32768u); }

private:
    std::minstd_rand m_engine;
};
