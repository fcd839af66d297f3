#include "combine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace network {

using terrain::Raster;

Combiner::Combiner(const terrain::GeoTransform& transform, std::size_t width, std::size_t height,
                   std::size_t stations, CombineOptions options)
    : transform_(transform),
      width_(width),
      height_(height),
      stations_(stations),
      options_(std::move(options)),
      best_(width * height, Raster::kNodata),
      bestIndex_(width * height, Raster::kNodata),
      served_(stations * height, 0) {
    if (!options_.channel.empty()) {
        if (options_.channel.size() != stations) {
            throw std::invalid_argument("every station needs its channel");
        }
        channels_ = *std::max_element(options_.channel.begin(), options_.channel.end()) + 1;
        if (options_.frequencies.size() != channels_) {
            throw std::invalid_argument("every channel needs its frequency");
        }
    }
    power_.assign(channels_ * width * height, 0.0);
    if (options_.lnm) power2_.assign(power_.size(), 0.0);
    weight_.assign(stations, 0.0);
    if (options_.wanted) {
        if (*options_.wanted >= stations || options_.coChannel.size() != stations ||
            !(options_.adjacentRatio.empty() || options_.adjacentRatio.size() == stations)) {
            throw std::invalid_argument("the wanted station is not one of the stations");
        }
        for (std::size_t k = 0; k < stations; ++k) {
            if (k == *options_.wanted) continue;
            if (options_.coChannel[k]) {
                weight_[k] = 1;
            } else if (!options_.adjacentRatio.empty() && options_.adjacentRatio[k]) {
                weight_[k] =
                    std::pow(10.0, (*options_.adjacentRatio[k] - options_.protectionRatio) / 10);
            }
        }
        wanted_.assign(width * height, Raster::kNodata);
        interference_.assign(width * height, 0.0);
        if (options_.lnm) interference2_.assign(width * height, 0.0);
    }
    if (options_.people) servedPeople_.assign(stations * height, 0.0);
    member_.assign(stations, -1);
    if (options_.sfn) {
        const SfnOptions& sfn = *options_.sfn;
        if (!options_.wanted || sfn.places.size() != sfn.members.size() ||
            sfn.delays.size() != sfn.members.size()) {
            throw std::invalid_argument("an SFN needs a wanted station and its members' places");
        }
        for (std::size_t m = 0; m < sfn.members.size(); ++m) {
            if (sfn.members[m] >= stations) throw std::invalid_argument("no such SFN member");
            member_[sfn.members[m]] = static_cast<int>(m);
            weight_[sfn.members[m]] = 0;  // its share of interference is the SFN's
        }
        if (member_[*options_.wanted] < 0) {
            throw std::invalid_argument("the wanted station is not of its SFN");
        }
        sfnFields_.assign(sfn.members.size() * width * height, Raster::kNodata);
    }
}

namespace {

// Calls add(i, E) for each pixel of `map` placed at `at` on a grid of
// width × height that lies on it and has a value, row by row.
template <typename Add>
void ForPlaced(const Raster& map, coverage::GridOffset at, std::size_t gridWidth,
               std::size_t gridHeight, Add add) {
    const long long height = static_cast<long long>(gridHeight),
                    width = static_cast<long long>(gridWidth);
    const long long rowFrom = std::max(0LL, at.row);
    const long long rowTo = std::min(height, at.row + static_cast<long long>(map.height));
    const long long columnFrom = std::max(0LL, at.column);
    const long long columnTo = std::min(width, at.column + static_cast<long long>(map.width));
    for (long long row = rowFrom; row < rowTo; ++row) {
        const float* values =
            map.values.data() + static_cast<std::size_t>(row - at.row) * map.width;
        for (long long column = columnFrom; column < columnTo; ++column) {
            const float E = values[column - at.column];
            if (E != Raster::kNodata) add(static_cast<std::size_t>(row * width + column), E);
        }
    }
}

}  // namespace

void Combiner::Add(std::size_t k, const Raster& map) {
    if (k != next_ || k >= stations_) throw std::logic_error("stations added out of order");
    if (map.width != width_ || map.height != height_ || map.values.size() != width_ * height_) {
        throw std::invalid_argument("a station's map is not on the network's grid");
    }
    ++next_;
    for (std::size_t i = 0; i < map.values.size(); ++i) {
        if (map.values[i] != Raster::kNodata) AddPixel(k, i, map.values[i]);
    }
}

void Combiner::AddPlaced(std::size_t k, const Raster& map, coverage::GridOffset at) {
    if (k != next_ || k >= stations_) throw std::logic_error("stations added out of order");
    ++next_;
    ForPlaced(map, at, width_, height_, [&](std::size_t i, float E) { AddPixel(k, i, E); });
}

void Combiner::AddInterference(std::size_t k, const Raster& map, coverage::GridOffset at) {
    if (k >= stations_ || !options_.wanted || !options_.interferenceMaps) {
        throw std::logic_error("no interference maps are added");
    }
    if (weight_[k] == 0) return;
    const double weight = weight_[k];
    ForPlaced(map, at, width_, height_, [&](std::size_t i, float E) {
        const double p = PowerOf(E);
        // A co-channel interferer's power as it stands, bit for bit.
        interference_[i] += weight == 1 ? p : weight * p;
        if (options_.lnm) interference2_[i] += weight * p * (weight * p);
    });
}

void Combiner::AddSfn(std::size_t k, const Raster& map, coverage::GridOffset at) {
    if (k >= stations_ || member_[k] < 0) throw std::logic_error("not a member of the SFN");
    float* fields = sfnFields_.data() + static_cast<std::size_t>(member_[k]) * width_ * height_;
    ForPlaced(map, at, width_, height_, [&](std::size_t i, float E) { fields[i] = E; });
}

void Combiner::Resolve() {
    resolved_ = true;
    if (!options_.sfn) return;
    const SfnOptions& sfn = *options_.sfn;
    const std::size_t pixels = width_ * height_, members = sfn.members.size();
    sfnWanted_.assign(pixels, 0.0);
    sfnInterference_.assign(pixels, 0.0);
    if (options_.lnm) {
        sfnWanted2_.assign(pixels, 0.0);
        sfnInterference2_.assign(pixels, 0.0);
    }
    std::vector<std::optional<float>> fields(members);
    for (std::size_t i = 0; i < pixels; ++i) {
        bool any = false;
        for (std::size_t m = 0; m < members; ++m) {
            const float E = sfnFields_[m * pixels + i];
            fields[m] = E == Raster::kNodata ? std::nullopt : std::optional<float>(E);
            any = any || fields[m];
        }
        if (!any) continue;
        const SfnPowers powers =
            SfnAt(sfn, coverage::PixelCentre(transform_, i / width_, i % width_), fields,
                  options_.lnm ? &*options_.lnm : nullptr);
        sfnWanted_[i] = powers.wanted;
        sfnInterference_[i] = powers.interference;
        if (options_.lnm) {
            sfnWanted2_[i] = powers.wantedSquares;
            sfnInterference2_[i] = powers.interferenceSquares;
        }
    }
}

void Combiner::AddPixel(std::size_t k, std::size_t i, float E) {
    const double p = PowerOf(E);
    const std::size_t channel = options_.channel.empty() ? 0 : options_.channel[k];
    power_[channel * width_ * height_ + i] += p;
    if (options_.lnm) power2_[channel * width_ * height_ + i] += p * p;
    if (bestIndex_[i] == Raster::kNodata || E > best_[i]) {
        best_[i] = E;
        bestIndex_[i] = static_cast<float>(k + 1);
    }
    if (options_.wanted) {
        if (*options_.wanted == k) {
            wanted_[i] = E;
        } else if (!options_.interferenceMaps && weight_[k] != 0) {
            interference_[i] += weight_[k] == 1 ? p : weight_[k] * p;
            if (options_.lnm) interference2_[i] += weight_[k] * p * (weight_[k] * p);
        }
    }
    if (E >= options_.threshold) {
        ++served_[k * height_ + i / width_];
        if (options_.people) servedPeople_[k * height_ + i / width_] += options_.people[i];
    }
}

Combiner::Squares Combiner::SfnSquares(std::size_t i) const {
    if (!options_.lnm) return {};
    return {sfnWanted2_[i], sfnInterference2_[i], sfnInterference2_[i] + interference2_[i]};
}

double Combiner::InterferenceLevel(std::size_t i) const {
    return Level(interference_[i], options_.lnm ? interference2_[i] : 0.0);
}

Bands Combiner::Finish() const {
    const auto raster = [this] {
        Raster r;
        r.width = width_;
        r.height = height_;
        r.transform = transform_;
        r.values.assign(width_ * height_, Raster::kNodata);
        return r;
    };
    Bands bands{raster(), raster(), std::nullopt, std::nullopt, std::nullopt};
    const std::size_t pixels = width_ * height_;
    for (std::size_t i = 0; i < pixels; ++i) {
        if (bestIndex_[i] == Raster::kNodata) continue;
        const std::size_t best = static_cast<std::size_t>(bestIndex_[i]) - 1;
        double power = 0, squares = 0;
        if (options_.channel.empty()) {
            power = power_[i];
            if (options_.lnm) squares = power2_[i];
        } else {
            // The frequencies of the best server's channel, in their order.
            const double f = options_.frequencies[options_.channel[best]];
            for (std::size_t c = 0; c < channels_; ++c) {
                if (std::abs(options_.frequencies[c] - f) < options_.channelSpacing) {
                    power += power_[c * pixels + i];
                    if (options_.lnm) squares += power2_[c * pixels + i];
                }
            }
        }
        bands.composite.values[i] = static_cast<float>(Level(power, squares));
        bands.bestServer.values[i] = bestIndex_[i];
    }
    if (options_.sfn) {
        if (!resolved_) throw std::logic_error("an SFN's sums are formed by Resolve");
        bands.sfnWanted = raster();
        bands.sfnInterference = raster();
        bands.ci = raster();
        for (std::size_t i = 0; i < pixels; ++i) {
            const double C = sfnWanted_[i], S = sfnInterference_[i];
            const double I = S + interference_[i];
            if (C > 0)
                bands.sfnWanted->values[i] = static_cast<float>(Level(C, SfnSquares(i).wanted));
            if (S > 0) {
                bands.sfnInterference->values[i] =
                    static_cast<float>(Level(S, SfnSquares(i).interference));
            }
            if (C > 0 && I > 0) {
                bands.ci->values[i] = static_cast<float>(Level(C, SfnSquares(i).wanted) -
                                                         Level(I, SfnSquares(i).all));
            }
        }
    } else if (options_.wanted) {
        bands.ci = raster();
        for (std::size_t i = 0; i < pixels; ++i) {
            if (wanted_[i] == Raster::kNodata || interference_[i] == 0) continue;
            bands.ci->values[i] = static_cast<float>(wanted_[i] - InterferenceLevel(i));
        }
    }
    return bands;
}

RowCounts Combiner::Counts() const {
    RowCounts counts;
    counts.stations = stations_;
    counts.rows = height_;
    counts.served = served_;
    const double* people = options_.people;
    counts.networkServed.assign(height_, 0);
    if (people) {
        counts.servedPeople = servedPeople_;
        counts.networkPeople.emplace(height_, 0.0);
    }
    for (std::size_t i = 0; i < best_.size(); ++i) {
        if (bestIndex_[i] == Raster::kNodata || best_[i] < options_.threshold) continue;
        ++counts.networkServed[i / width_];
        if (people) (*counts.networkPeople)[i / width_] += people[i];
    }
    if (options_.sfn) {
        if (!resolved_) throw std::logic_error("an SFN's sums are formed by Resolve");
        counts.sfnServed.emplace(height_, 0);
        counts.sfnApart.emplace(height_, 0);
        if (people) {
            counts.sfnServedPeople.emplace(height_, 0.0);
            counts.sfnApartPeople.emplace(height_, 0.0);
        }
        const std::size_t pixels = width_ * height_, members = options_.sfn->members.size();
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::size_t row = i / width_;
            if (sfnWanted_[i] > 0 &&
                Level(sfnWanted_[i], SfnSquares(i).wanted) >= options_.threshold) {
                ++(*counts.sfnServed)[row];
                if (people) (*counts.sfnServedPeople)[row] += people[i];
            }
            bool alone = false;
            for (std::size_t m = 0; m < members && !alone; ++m) {
                const float E = sfnFields_[m * pixels + i];
                alone = E != Raster::kNodata && E >= options_.threshold;
            }
            if (alone) {
                ++(*counts.sfnApart)[row];
                if (people) (*counts.sfnApartPeople)[row] += people[i];
            }
        }
    }
    if (options_.wanted) {
        std::vector<std::uint32_t> protectedPixels(height_, 0);
        std::vector<double> protectedPeople(people ? height_ : 0, 0.0);
        for (std::size_t i = 0; i < wanted_.size(); ++i) {
            bool isProtected = false;
            if (options_.sfn) {
                const double C = sfnWanted_[i], I = sfnInterference_[i] + interference_[i];
                if (!(C > 0)) continue;
                const double level = Level(C, SfnSquares(i).wanted);
                if (level < options_.threshold) continue;
                isProtected =
                    I == 0 || level - Level(I, SfnSquares(i).all) >= options_.protectionRatio;
            } else {
                const float C = wanted_[i];
                if (C == Raster::kNodata || C < options_.threshold) continue;
                isProtected =
                    interference_[i] == 0 || C - InterferenceLevel(i) >= options_.protectionRatio;
            }
            if (!isProtected) continue;
            ++protectedPixels[i / width_];
            if (people) protectedPeople[i / width_] += people[i];
        }
        counts.protectedPixels = std::move(protectedPixels);
        if (people) counts.protectedPeople = std::move(protectedPeople);
    }
    return counts;
}

Areas AreasOf(const terrain::GeoTransform& transform, const RowCounts& counts) {
    Areas areas;
    areas.served.assign(counts.stations, 0.0);
    if (counts.protectedPixels) areas.protectedArea = 0;
    if (counts.servedPeople) areas.servedPeople.emplace(counts.stations, 0.0);
    if (counts.networkPeople) areas.networkPeople = 0;
    if (counts.protectedPeople) areas.protectedPeople = 0;
    if (counts.sfnServed) areas.sfnServed = areas.sfnApart = 0;
    if (counts.sfnServedPeople) areas.sfnServedPeople = areas.sfnApartPeople = 0;
    for (std::size_t row = 0; row < counts.rows; ++row) {
        const double pixel = PixelAreaKm2(transform, row);
        for (std::size_t k = 0; k < counts.stations; ++k) {
            areas.served[k] += counts.served[k * counts.rows + row] * pixel;
        }
        if (counts.protectedPixels) *areas.protectedArea += (*counts.protectedPixels)[row] * pixel;
        if (!counts.networkServed.empty()) areas.networkServed += counts.networkServed[row] * pixel;
        for (std::size_t k = 0; counts.servedPeople && k < counts.stations; ++k) {
            (*areas.servedPeople)[k] += (*counts.servedPeople)[k * counts.rows + row];
        }
        if (counts.networkPeople) *areas.networkPeople += (*counts.networkPeople)[row];
        if (counts.protectedPeople) *areas.protectedPeople += (*counts.protectedPeople)[row];
        if (counts.sfnServed) {
            *areas.sfnServed += (*counts.sfnServed)[row] * pixel;
            *areas.sfnApart += (*counts.sfnApart)[row] * pixel;
        }
        if (counts.sfnServedPeople) {
            *areas.sfnServedPeople += (*counts.sfnServedPeople)[row];
            *areas.sfnApartPeople += (*counts.sfnApartPeople)[row];
        }
    }
    return areas;
}

}  // namespace network
