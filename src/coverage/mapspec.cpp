#include "mapspec.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "plausibility.h"

namespace coverage {

double ErpOf(const ErpParts& parts) {
    return 10 * std::log10(parts.power / 1000) + parts.gain - parts.feederLoss;
}

double MapSpec::Erp() const {
    return erpParts ? ErpOf(*erpParts) : inputs.erp;
}

p1546::Inputs MapSpec::PixelInputs() const {
    p1546::Inputs in = inputs;
    in.erp = Erp();
    return in;
}

std::optional<std::string> RadiusRule(double radius) {
    if (radius > 0 && radius <= kMostRadius) return std::nullopt;
    return "the radius must be a number of km > 0 and up to 1000";
}

std::optional<std::string> ResolutionRule(double arcsec) {
    if (arcsec > 0 && arcsec <= kMostResolutionArcsec) return std::nullopt;
    return "the pixel size must be a number of arc seconds > 0 and up to 3600";
}

std::optional<std::string> BoundsRule(double south, double west, double north, double east) {
    if (south >= -90 && north <= 90 && south < north && west >= -180 && east <= 180 &&
        west < east) {
        return std::nullopt;
    }
    return "the bounds must be south < north within -90..90 and west < east within -180..180 "
           "degrees";
}

Probe ProbeInputs(const p1546::Inputs& in) {
    Probe probe;
    p1546::Inputs at10km = in;
    at10km.d = 10;
    try {
        const p1546::Result result = p1546::Predict(at10km);
        for (const p1546::Warning w : p1546::kAllWarnings) {
            if (result.Has(w)) probe.warnings.push_back(w);
        }
    } catch (const p1546::InputError& error) {
        probe.fault = SpecFault{SpecField::Input, error.what(), error.quantity()};
    } catch (const p1546::ArithmeticError&) {
    }
    return probe;
}

std::vector<SpecFault> MapSpec::Check() const {
    std::vector<SpecFault> faults;
    if (erpParts && !(erpParts->power > 0 && std::isfinite(erpParts->power))) {
        faults.push_back({SpecField::Power, "the transmitter power must be a number of watts > 0"});
    }
    if (erpParts && !(erpParts->feederLoss >= 0)) {
        faults.push_back({SpecField::FeederLoss, "the feeder loss must be 0 dB or more"});
    }
    if (!inputs.ha) {
        faults.push_back({SpecField::TxMastHeight,
                          "the transmitting antenna's height above ground is required"});
    }
    if (!(radius > 0 && radius <= kMostRadius)) {
        faults.push_back(
            {SpecField::Radius, "the radius must be a number of km > 0 and up to 1000"});
    }
    if (resolution && !(*resolution > 0 && *resolution <= kMostResolutionArcsec)) {
        faults.push_back({SpecField::Resolution,
                          "the pixel size must be a number of arc seconds > 0 and up to 3600"});
    }
    if (!std::isfinite(azimuth)) {
        faults.push_back({SpecField::Azimuth, "the azimuth must be a number of degrees"});
    }
    if (!faults.empty()) return faults;
    // What no real station has, every front end refuses alike, before the
    // method's own refusals; an e.r.p. made of its parts is said as theirs.
    const p1546::Inputs in = PixelInputs();
    if (erpParts && !std::isfinite(in.erp)) {
        faults.push_back(
            {SpecField::Erp, "e.r.p. must be a finite number of dBkW", p1546::Quantity::Erp});
    } else if (const auto implausible = p1546::CheckPlausible(in)) {
        const bool parts = erpParts && implausible->input == p1546::PlausibleInput::Erp;
        faults.push_back({parts ? SpecField::Erp : SpecField::Input, std::string(implausible->rule),
                          implausible->quantity});
    } else if (auto fault = ProbeInputs(in).fault) {
        faults.push_back(std::move(*fault));
    }
    return faults;
}

std::vector<p1546::Warning> MapSpec::Warnings() const {
    if (!Check().empty()) return {};
    return ProbeInputs(PixelInputs()).warnings;
}

std::optional<SpecFault> CheckPlace(const ElevationModel& dem, GeoPoint place) {
    try {
        (void)dem.Height(place);
    } catch (const terrain::NoHeightError& error) {
        // Off the model, the words give its extent and a likely swap of the
        // latitude and the longitude.
        return SpecFault{SpecField::Tx, error.what()};
    }
    return std::nullopt;
}

std::optional<AntennaPattern> PatternOf(const MapSpec& spec) {
    if (spec.antenna.empty()) return std::nullopt;
    return terrain::ReadAntennaPattern(spec.antenna).Turned(spec.azimuth);
}

MapRequest RequestOf(const MapSpec& spec, const AntennaPattern* pattern) {
    MapRequest request;
    request.tx = spec.tx;
    request.radius = spec.radius;
    request.resolution = spec.resolution ? *spec.resolution / 3600 : 0;
    request.inputs = spec.PixelInputs();
    request.pattern = pattern;
    request.threads = spec.threads;
    request.exact = spec.exact;
    return request;
}

MapSources SourcesOf(const MapSpec& spec) {
    MapSources sources;
    sources.dem = spec.dem;
    sources.seaMask = spec.seaMask;
    sources.antenna = spec.antenna;
    sources.azimuth = spec.azimuth;
    return sources;
}

std::optional<Raster> ComputeMap(const MapSpec& spec, const ElevationModel& dem,
                                 const ElevationModel* seaMask, const AntennaPattern* pattern,
                                 const Progress& progress) {
    return ComputeMap(dem, seaMask, RequestOf(spec, pattern), progress);
}

MapMetadata MapMetadataOf(const MapSpec& spec, const ElevationModel& dem, const Raster& map) {
    return MapMetadataOf(RequestOf(spec, nullptr), dem, map, SourcesOf(spec));
}

}  // namespace coverage
