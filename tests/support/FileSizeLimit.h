#pragma once
// Runs a piece of a test in a child process whose files cannot grow beyond a given size, as on a
// full disk: a write past the limit fails with EFBIG (SIGXFSZ is ignored there), so code that
// checks its writes sees the failure and code that does not leaves a short file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>

namespace testsupport {

// Runs `body` in a forked child with RLIMIT_FSIZE set to `bytes` and returns the text it returned.
// An exception that leaves `body` comes back as "exception: " and its what(); a child that does not
// end normally as "child failed".
inline QString RunWithFileSizeLimit(rlim_t bytes, const std::function<QString()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return QStringLiteral("no pipe");
  const pid_t child = ::fork();
  if (child < 0) return QStringLiteral("no fork");
  if (child == 0) {
    ::close(channel[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    QByteArray answer;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      answer = "no file size limit";
    } else {
      try {
        answer = body().toUtf8();
      } catch (const std::exception& e) {
        answer = QByteArray("exception: ") + e.what();
      } catch (...) {
        answer = "exception";
      }
    }
    for (qsizetype done = 0; done < answer.size();) {
      const ssize_t wrote = ::write(channel[1], answer.constData() + done, static_cast<size_t>(answer.size() - done));
      if (wrote <= 0) break;
      done += wrote;
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  QByteArray answer;
  char buffer[4096];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    answer.append(buffer, got);
  }
  ::close(channel[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return QStringLiteral("child failed");
  return QString::fromUtf8(answer);
}

}  // namespace testsupport
