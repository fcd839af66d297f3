#include "progress.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace coverage {

bool Report(const Progress& progress, double fraction, std::string_view message) {
    return !progress || progress(fraction, message);
}

Progress ScaledProgress(Progress progress, double from, double to) {
    if (!progress) return {};
    // The highest fraction told so far, shared by the copies of the function.
    auto shown = std::make_shared<double>(from);
    return [progress = std::move(progress), from, to, shown](double fraction,
                                                             std::string_view message) {
        const double scaled = from + std::clamp(fraction, 0.0, 1.0) * (to - from);
        *shown = std::max(*shown, scaled);
        return progress(*shown, message);
    };
}

}  // namespace coverage
