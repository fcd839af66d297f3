// polemer-cli p1546 --explain: what a prediction derived on its way, written
// one quantity to a line in the Recommendation's symbols.
#pragma once

#include <ostream>

#include "p1546.h"

// Writes to err the heights, the clearance angles, the parts of the path, the
// curves read and the value each correction added, from the trace of the
// prediction of `in` that gave `result`. `profile` tells whether the path
// came from a profile (then heff, hb and the angles are the profile's).
void WriteExplanation(const p1546::Inputs& in, const p1546::Trace& trace,
                      const p1546::Result& result, bool profile, std::ostream& err);
