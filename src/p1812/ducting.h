// §4.5: the basic transmission loss of ducting and layer reflection: the
// fixed coupling losses between the antennas and the anomalous structure,
// and the time- and angle-dependent loss within it.
#pragma once

namespace p1812 {

// What ducting takes from the path, its profile and its climate.
struct DuctingPath {
    double f = 0;                   // [GHz]
    double p = 0;                   // [%]
    double d = 0;                   // [km]
    double ae = 0;                  // median effective Earth radius [km]
    double thetaT = 0, thetaR = 0;  // horizon elevation angles [mrad]
    double dlt = 0, dlr = 0;        // horizon distances [km]
    double omega = 0;               // fraction over sea
    double dct = 0, dcr = 0;        // distances over land to the coast [km]
    double hts = 0, hrs = 0;        // antennas above mean sea level [m]
    double hte = 0, hre = 0;        // effective antenna heights (Att. 1 §5.6.3) [m]
    double hm = 0;                  // terrain roughness [m]
    double tau = 0;                 // §3.6
    double beta0 = 0;               // [%]
};

struct Ducting {
    double Alf = 0;           // small-angle coupling correction below 0.5 GHz [dB]
    double Ast = 0, Asr = 0;  // site-shielding losses [dB]
    double Act = 0, Acr = 0;  // over-sea surface-duct coupling [dB]
    double Af = 0;            // the fixed coupling losses [dB]
    double gammaD = 0;        // specific attenuation [dB/mrad]
    double thetaPrime = 0;    // angular distance with limited horizon angles [mrad]
    double dI = 0;            // the section between the horizons, at most 40 km
    double alpha = 0, mu2 = 0, mu3 = 0;
    double beta = 0;  // [%]
    double Gamma = 0;
    double Ap = 0, Adp = 0;  // [dB]
    double Lba = 0;          // [dB]
};

Ducting DuctingLoss(const DuctingPath& path);

}  // namespace p1812
