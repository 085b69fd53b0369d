#pragma once
// What the benchmarks share: the sample databases (made once with make-sample-db, built beside the
// benchmarks, and kept in the temporary folder for later runs), the --entries option, and a console
// reporter that keeps every run's time by name, so the ratios can be printed after the table.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace bench {

// A sample log of that many entries, made once by make-sample-db and kept in the temporary folder.
// The name carries the schema's generation, so a log made before the date index is not reused.
// `keyGap`: how far apart the entries' keys lie (1: one after the other).
inline QString SampleDatabase(long long entries, long long keyGap = 1) {
  const QString gap = keyGap > 1 ? QStringLiteral("-gap%1").arg(keyGap) : QString();
  const QString path = QDir::temp().filePath(QStringLiteral("vantrel-bench-%1%2-nocase.sqlite").arg(entries).arg(gap));
  if (QFileInfo::exists(path)) return path;
  const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/make-sample-db");
  QStringList arguments{path, QString::number(entries)};
  if (keyGap > 1) arguments << QStringLiteral("--key-gap=%1").arg(keyGap);
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(tool, arguments);
  if (!process.waitForFinished(-1) || process.exitCode() != 0) {
    std::fprintf(stderr, "%s could not make %s\n", qPrintable(tool), qPrintable(path));
    std::exit(1);
  }
  return path;
}

// Takes "--entries=N,M,..." out of the arguments: the sizes it names, or `sizes` without it. The
// other arguments stay in `rest` for Google Benchmark.
inline std::vector<long long> EntriesOption(int argc, char** argv, std::vector<long long> sizes,
                                            std::vector<char*>& rest) {
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--entries=", 0) == 0) {
      sizes.clear();
      for (const QString& s : QString::fromStdString(arg.substr(10)).split(QLatin1Char(',')))
        sizes.push_back(s.toLongLong());
    } else {
      rest.push_back(argv[i]);
    }
  }
  return sizes;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Iterations by their name; with repetitions also the aggregates ("name_median", ...).
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of `name` over the time of `base`, by their medians when the runs were repeated; 0 when
  // either is missing.
  double Ratio(const std::string& name, const std::string& base) const {
    if (times.count(name + "_median") && times.count(base + "_median"))
      return Ratio(name + "_median", base + "_median");
    const auto n = times.find(name), b = times.find(base);
    if (n == times.end() || b == times.end() || b->second <= 0) return 0;
    return n->second / b->second;
  }
  std::map<std::string, double> times;
};

}  // namespace bench
