#pragma once

#include <QList>

#include <algorithm>

namespace tessaron::bench {

// The value at fraction `p` of the sorted values (0.5: the median, the upper one of an even count);
// 0 for none.
inline double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size()))));
}

inline double median(QList<double> values) { return percentile(std::move(values), 0.5); }

} // namespace tessaron::bench
