#include "decodeordertimes.h"

extern "C" {
#include <libavutil/frame.h>
}

void DecodeOrderTimes::Sent(int64_t decodeTime) {
  if (decodeTime == AV_NOPTS_VALUE) return;
  pending_.insert(decodeTime);
  if (pending_.size() > kMaxPending) pending_.erase(pending_.begin());
}

bool DecodeOrderTimes::Next(const AVFrame& picture, int64_t* time) {
  // A keyframe that starts a closed group comes out after everything decoded before it, so no
  // time below its own can still be pending; one that is belongs to a packet that gave no
  // picture. (A keyframe with leading pictures comes out after them, above its own time.)
  if (picture.key_frame && picture.pts != AV_NOPTS_VALUE && !pending_.empty() && *pending_.begin() < picture.pts)
    pending_.erase(pending_.begin(), pending_.lower_bound(picture.pts));
  if (pending_.empty()) return false;
  *time = *pending_.begin();
  pending_.erase(pending_.begin());
  return true;
}
