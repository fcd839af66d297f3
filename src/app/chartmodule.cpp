// The entry of the module polemer-chart.so: the program resolves this one
// name when the chart window is first opened.
#include <QtGlobal>

#include "chart.h"

extern "C" Q_DECL_EXPORT ChartWindow* PolemerCreateChart(const ChartHost& host) {
    return CreateChartWindow(host);
}
