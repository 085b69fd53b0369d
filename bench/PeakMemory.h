#pragma once
// Peak resident memory of the benchmark process so far, in MB: VmHWM of /proc/self/status.

#include <QByteArray>
#include <QFile>

inline double PeakMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}
