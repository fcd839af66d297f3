#include "p1546options.h"

#include <string>

#include "fieldstrength.h"
#include "names.h"

using p1546::Environment;
using p1546::Quantity;

p1546::Inputs ReadP1546Inputs(const Options& options) {
    p1546::Inputs in;
    const std::string band = FieldInputs(options).band;
    const Band parsed = ParseBand(band);
    if (parsed == Band::Unnamed) {
        throw UsageError{"--band must be one of I, II, III, IV, V, not " + Quoted(band)};
    }
    in.f = ReadNumber(options, "--frequency", BandFrequency(parsed));
    in.t = ReadNumber(options, "--time", 50);
    in.q = ReadNumber(options, "--locations", 50);
    in.ha = ReadNumber(options, "--tx-mast-height");
    in.h2 = ReadNumber(options, "--rx-height", 10);
    in.environment = Environment::Rural;
    if (const auto environment = Find(options, "--environment");
        environment && !p1546::EnvironmentFromName(*environment, in.environment)) {
        throw UsageError{"--environment must be one of " + p1546::EnvironmentNames() + ", not " +
                         Quoted(*environment)};
    }
    in.R2 = ReadNumber(options, "--rx-clutter-height");
    in.R1 = ReadNumber(options, "--tx-clutter-height");
    in.wa = ReadNumber(options, "--area-width", 500);
    in.sigmaL = ReadNumber(options, "--location-sigma");
    in.erp = ReadNumber(options, "--erp", 0);
    return in;
}

std::optional<std::string_view> P1546InputOption(p1546::Quantity quantity) {
    switch (quantity) {
        case Quantity::Frequency:
            return "--frequency";
        case Quantity::Time:
            return "--time";
        case Quantity::Locations:
            return "--locations";
        case Quantity::TxMastHeight:
            return "--tx-mast-height";
        case Quantity::RxHeight:
            return "--rx-height";
        case Quantity::RxClutterHeight:
            return "--rx-clutter-height";
        case Quantity::TxClutterHeight:
            return "--tx-clutter-height";
        case Quantity::AreaWidth:
            return "--area-width";
        case Quantity::Erp:
            return "--erp";
        case Quantity::TxHeight:
        case Quantity::HeightB:
        case Quantity::Distance:
        case Quantity::ClearanceAngle:
        case Quantity::TerrainHeight:
            break;
    }
    return std::nullopt;
}

std::string_view PlausibleOption(p1546::PlausibleInput input) {
    switch (input) {
        case p1546::PlausibleInput::Frequency:
            return "--frequency";
        case p1546::PlausibleInput::TxHeight:
            return "--tx-height";
        case p1546::PlausibleInput::TxMastHeight:
            return "--tx-mast-height";
        case p1546::PlausibleInput::RxHeight:
            return "--rx-height";
        case p1546::PlausibleInput::Erp:
            return "--erp";
        case p1546::PlausibleInput::LocationSigma:
            return "--location-sigma";
    }
    return "--erp";
}

std::optional<std::string> IgnoredLocationSigma(const p1546::Inputs& in, const Options& options) {
    if (!in.sigmaL || in.q != 50) return std::nullopt;
    return "--location-sigma " + std::string(*Find(options, "--location-sigma")) +
           " is ignored: at 50 % of locations there is no location correction";
}

std::optional<std::string> IgnoredAreaWidth(const p1546::Inputs& in, const Options& options) {
    const auto width = Find(options, "--area-width");
    if (!width || !in.sigmaL) return std::nullopt;
    return "--area-width " + std::string(*width) +
           " is ignored: --location-sigma gives the standard deviation";
}
