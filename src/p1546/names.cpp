#include "names.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace p1546 {

namespace {

constexpr std::pair<std::string_view, Zone> kZones[] = {{"land", Zone::Land},
                                                        {"sea", Zone::Sea},
                                                        {"warm-sea", Zone::WarmSea},
                                                        {"cold-sea", Zone::ColdSea}};

constexpr std::pair<std::string_view, Environment> kEnvironments[] = {
    {"rural", Environment::Rural},
    {"suburban", Environment::Suburban},
    {"urban", Environment::Urban},
    {"dense-urban", Environment::DenseUrban},
    {"sea", Environment::Sea}};

template <typename T, std::size_t N>
bool FromName(const std::pair<std::string_view, T> (&names)[N], std::string_view name, T& value) {
    const auto named = std::find_if(std::begin(names), std::end(names),
                                    [&](const auto& entry) { return entry.first == name; });
    if (named == std::end(names)) return false;
    value = named->second;
    return true;
}

template <typename T, std::size_t N>
std::string_view NameOf(const std::pair<std::string_view, T> (&names)[N], T value) {
    const auto named = std::find_if(std::begin(names), std::end(names),
                                    [&](const auto& entry) { return entry.second == value; });
    return named == std::end(names) ? names[0].first : named->first;
}

}  // namespace

bool ZoneFromName(std::string_view name, Zone& zone) {
    return FromName(kZones, name, zone);
}

std::string_view ZoneName(Zone zone) {
    return NameOf(kZones, zone);
}

bool EnvironmentFromName(std::string_view name, Environment& environment) {
    return FromName(kEnvironments, name, environment);
}

std::string_view EnvironmentName(Environment environment) {
    return NameOf(kEnvironments, environment);
}

std::string EnvironmentNames() {
    std::string list;
    for (const auto& [name, environment] : kEnvironments) {
        if (!list.empty()) list += ", ";
        list += name;
    }
    return list;
}

}  // namespace p1546
