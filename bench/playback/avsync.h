// The playback benchmark's audio-video offset: plays the recording at 1x with sound into a
// private PulseAudio server and puts each second's beep, as it came out of the sink, against the
// painting of that second's first picture. Runs in a process of its own, because the sound server
// must be in place before the application first looks for a device.
#pragma once

#include <QString>

class ComponentFactory;

namespace avsync {

// The argument that asks the benchmark program for this part alone.
inline constexpr char kPart[] = "avsync";

// Before the application is made: when this process runs the part, starts the sound server and
// points the process at it. False when it cannot; the part then says why.
bool PrepareProcess(int argc, char** argv);
// In the process prepared above: measures and prints the figures.
void Measure(ComponentFactory& factory, const QString& file);
// From the benchmark's main run: runs the part in a child process and prints what it prints.
void RunInChild(const QString& program, const QString& file);

}  // namespace avsync
