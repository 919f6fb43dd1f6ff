#include "pulseserver.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace pulsetest {
namespace {

using namespace std::chrono_literals;

// Starting a daemon takes a few hundred milliseconds, more on a loaded machine.
constexpr auto kStartTimeout = 20s;
constexpr auto kStopTimeout = 5s;
// Reads come every 10 ms; one later than this by more than it carried means the sink paused.
constexpr auto kGap = 150ms;

bool CanConnect(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

std::string Tail(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// Ends a child we started: asked first, then forced.
void EndChild(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(10ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Forks and runs `argv` with `env`, its output to `logPath` (or to `outFd`). Everything the
// child needs is prepared before the fork: after it, only calls that are safe in a forked copy of
// a threaded process.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& logPath,
            int outFd) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // A test that dies must not leave its server or recorder behind.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(126);
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  ::dup2(outFd >= 0 ? outFd : log, STDOUT_FILENO);
  ::dup2(log, STDERR_FILENO);
  ::execvpe(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (std::none_of(overrides.begin(), overrides.end(), [&](const auto& o) { return o.first == name; }))
      env.push_back(entry);
  }
  for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
  return env;
}

}  // namespace

PulseServer::~PulseServer() { Stop(); }

bool PulseServer::Start() {
  if (pid_ > 0) return true;
  char pattern[] = "/tmp/tavro-pulse-XXXXXX";
  if (!::mkdtemp(pattern)) {
    error_ = "cannot make a folder for the sound server";
    return false;
  }
  folder_ = pattern;
  const std::string socketPath = folder_ + "/native";
  const std::string config = folder_ + "/server.pa";
  {
    std::ofstream out(config);
    // Anonymous: the tests' own clients have no cookie of this server. The null sink runs at the
    // rate the player writes, so nothing is resampled on the way to the monitor.
    out << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socketPath << "\n"
        << "load-module module-null-sink sink_name=" << kSinkName << " rate=" << kRate << " channels=2\n"
        << "set-default-sink " << kSinkName << "\n";
  }
  // Its own home and runtime folder: no other server, user configuration or pid file is touched.
  // Realtime scheduling and a higher priority are not needed for a null sink, and not allowed in
  // most containers.
  const std::vector<std::string> args{"pulseaudio",       "-n",
                                      "-F",               config,
                                      "--daemonize=no",   "--exit-idle-time=-1",
                                      "--use-pid-file=no", "--realtime=no",
                                      "--high-priority=no", "--log-target=stderr"};
  const auto env = Environment({{"HOME", folder_},
                                {"XDG_RUNTIME_DIR", folder_},
                                {"XDG_CONFIG_HOME", folder_ + "/config"},
                                {"PULSE_SERVER", ""}});
  const std::string log = folder_ + "/server.log";
  pid_ = Spawn(args, env, log, -1);
  if (pid_ < 0) {
    error_ = "cannot start pulseaudio";
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  for (;;) {
    if (CanConnect(socketPath)) break;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline) {
      error_ = "pulseaudio did not start (is it installed? scripts/install-deps installs it):\n" + Tail(log);
      EndChild(std::exchange(pid_, -1));
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  ::setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
  return true;
}

void PulseServer::Stop() {
  EndChild(std::exchange(pid_, -1));
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    folder_.clear();
  }
}

SinkRecorder::~SinkRecorder() { Stop(); }

bool SinkRecorder::Start() {
  if (pid_ > 0) return true;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const std::vector<std::string> args{"parec", std::string("--device=") + kSinkName + ".monitor", "--raw",
                                      "--format=s16le", "--rate=" + std::to_string(kRate), "--channels=2",
                                      // Small fragments: the arrival of each tells its time closely,
                                      // and the sink renders in steps no longer than this.
                                      "--latency-msec=10"};
  pid_ = Spawn(args, Environment({}), "/dev/null", fds[1]);
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    return false;
  }
  stop_ = false;
  reader_ = std::thread([this, fd = fds[0]] {
    Read(fd);
    ::close(fd);
  });
  return true;
}

void SinkRecorder::Read(int fd) {
  std::vector<uint8_t> buffer(4096);
  while (!stop_) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n <= 0) return;
    const TimePoint arrived = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    partial_.insert(partial_.end(), buffer.begin(), buffer.begin() + n);
    const size_t frames = partial_.size() / 4;
    for (size_t i = 0; i < frames; ++i) {
      int16_t left;
      std::memcpy(&left, partial_.data() + i * 4, 2);
      left_.push_back(left);
    }
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(frames * 4));
    const TimePoint origin =
        arrived - std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(
                      static_cast<double>(left_.size()) / kRate));
    // Later than samples can be late: the sink sent nothing for a while.
    if (stretches_.empty() || origin > stretches_.back().origin + kGap)
      stretches_.push_back({static_cast<int64_t>(left_.size() - frames), origin});
    else
      stretches_.back().origin = std::min(stretches_.back().origin, origin);
  }
}

void SinkRecorder::Stop() {
  if (pid_ <= 0) return;
  stop_ = true;
  EndChild(std::exchange(pid_, -1));
  if (reader_.joinable()) reader_.join();
}

int64_t SinkRecorder::Samples() const {
  std::lock_guard lock(mutex_);
  return static_cast<int64_t>(left_.size());
}

std::vector<SinkRecorder::Beep> SinkRecorder::Beeps(int threshold, int quietMs) const {
  std::lock_guard lock(mutex_);
  std::vector<Beep> beeps;
  const int64_t quietNeeded = static_cast<int64_t>(quietMs) * kRate / 1000;
  int64_t quiet = quietNeeded;  // the recording starts as if after silence
  for (int64_t i = 0; i < static_cast<int64_t>(left_.size()); ++i) {
    if (std::abs(left_[i]) < threshold) {
      ++quiet;
      continue;
    }
    if (quiet >= quietNeeded) {
      Beep b;
      b.sample = i;
      const int64_t end = std::min<int64_t>(left_.size(), i + kRate / 10);
      for (int64_t j = i; j < end; ++j) b.peak = std::max(b.peak, std::abs(static_cast<int>(left_[j])));
      b.at = TimeOfLocked(i);
      beeps.push_back(b);
    }
    quiet = 0;
  }
  return beeps;
}

int SinkRecorder::Peak(int64_t from, int64_t to) const {
  std::lock_guard lock(mutex_);
  int peak = 0;
  to = std::min<int64_t>(to, left_.size());
  for (int64_t i = std::max<int64_t>(from, 0); i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(left_[i])));
  return peak;
}

SinkRecorder::TimePoint SinkRecorder::TimeOf(int64_t sample) const {
  std::lock_guard lock(mutex_);
  return TimeOfLocked(sample);
}

SinkRecorder::TimePoint SinkRecorder::TimeOfLocked(int64_t sample) const {
  if (stretches_.empty()) return {};
  auto s = std::upper_bound(stretches_.begin(), stretches_.end(), sample,
                            [](int64_t n, const Stretch& st) { return n < st.first; });
  if (s != stretches_.begin()) --s;
  return s->origin + std::chrono::duration_cast<TimePoint::duration>(
                         std::chrono::duration<double>(static_cast<double>(sample) / kRate));
}

}  // namespace pulsetest
