#pragma once
// How the time of a piece of work grows with the size of its input, measured so that a busy
// machine cannot fail a test: only the ratio of the times of two sizes counts, never a number
// of milliseconds; the time is the processor time this program spends (waiting behind other
// programs is not counted), and each size keeps its best of a few tries.

#include <QtGlobal>

#include <algorithm>
#include <ctime>
#include <limits>

// The processor time of one `run(input)`, in clock ticks: a short run is repeated until the
// repetitions are long enough to measure.
template <typename Input, typename Run>
double processorTime(const Run& run, const Input& input)
{
    constexpr std::clock_t kMeasurable = CLOCKS_PER_SEC / 100;
    for (int repeats = 1;; repeats *= 2) {
        const std::clock_t start = std::clock();
        for (int i = 0; i < repeats; ++i)
            run(input);
        const std::clock_t spent = std::clock() - start;
        if (spent >= kMeasurable || repeats >= (1 << 20))
            return double(std::max<std::clock_t>(spent, 1)) / repeats;
    }
}

// How many times longer `run(large)` takes than `run(small)`: about the ratio of their sizes
// for work that grows in step with its input, about its square for work that grows with the
// square.
template <typename Input, typename Run>
double timeGrowth(const Run& run, const Input& small, const Input& large, int tries = 3)
{
    double best[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    for (int i = 0; i < tries; ++i) {
        best[0] = std::min(best[0], processorTime(run, small));
        best[1] = std::min(best[1], processorTime(run, large));
    }
    return best[1] / best[0];
}

// The share of the square's growth below which a test takes the work for linear: a hundred
// times the input takes about a hundred times as long when the work grows in step with it (a
// few hundred times where the larger input no longer fits the processor's caches), and ten
// thousand times when it grows with the square.
constexpr double kSquareShare = 0.25;
