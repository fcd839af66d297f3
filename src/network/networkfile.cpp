#include "networkfile.h"

#include "map.h"
#include "names.h"

namespace network {

terrain::MapMetadata NetworkMetadataOf(const NetworkRequest& request,
                                       const terrain::GeoTransform& grid,
                                       const NetworkSources& sources) {
    using terrain::ShortestText;
    terrain::MapMetadata metadata = {
        {"POLEMER_METHOD", "ITU-R P.1546-6"},
        {"POLEMER_STATIONS", sources.stations},
        {"POLEMER_RADIUS_KM", ShortestText(request.radius)},
        {"POLEMER_RESOLUTION_ARCSEC", ShortestText(grid.dlat * 3600)},
        {"POLEMER_TIME_PERCENT", ShortestText(request.common.t)},
        {"POLEMER_LOCATIONS_PERCENT", ShortestText(request.common.q)},
        {"POLEMER_RX_HEIGHT_M", ShortestText(request.common.h2)},
        {"POLEMER_ENVIRONMENT", std::string(p1546::EnvironmentName(request.common.environment))},
    };
    if (request.common.sigmaL) {
        metadata.emplace_back("POLEMER_LOCATION_SIGMA_DB", ShortestText(*request.common.sigmaL));
    }
    if (!request.population.empty())
        metadata.emplace_back("POLEMER_POPULATION", request.population);
    if (request.wanted) {
        metadata.emplace_back("POLEMER_WANTED", request.stations[*request.wanted].id);
        metadata.emplace_back("POLEMER_PROTECTION_RATIO_DB", ShortestText(request.protectionRatio));
        if (request.interferenceRadius) {
            metadata.emplace_back("POLEMER_INTERFERENCE_RADIUS_KM",
                                  ShortestText(*request.interferenceRadius));
        }
        if (request.interferenceTime) {
            metadata.emplace_back("POLEMER_INTERFERENCE_TIME_PERCENT",
                                  ShortestText(*request.interferenceTime));
        }
        if (!sources.protectionRatios.empty()) {
            metadata.emplace_back("POLEMER_PROTECTION_RATIOS", sources.protectionRatios);
        }
        if (request.timing) {
            metadata.emplace_back("POLEMER_SFN", request.stations[*request.wanted].sfn);
            metadata.emplace_back("POLEMER_USEFUL_TIME_US",
                                  ShortestText(request.timing->usefulTime));
            metadata.emplace_back("POLEMER_GUARD_INTERVAL_US",
                                  ShortestText(request.timing->guardInterval));
            metadata.emplace_back("POLEMER_FFT_WINDOW",
                                  request.window == FftWindow::First ? "first" : "strongest");
            metadata.emplace_back("POLEMER_MIN_FIELD_DBUVM",
                                  ShortestText(request.minField.value_or(request.threshold)));
            if (request.echoLimit) {
                metadata.emplace_back("POLEMER_ECHO_LIMIT_US", ShortestText(*request.echoLimit));
            }
        }
    }
    metadata.emplace_back("POLEMER_CHANNEL_SPACING_MHZ", ShortestText(request.channelSpacing));
    return metadata;
}

}  // namespace network
