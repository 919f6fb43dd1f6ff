// BusyCursor: the busy arrow over the application while a controller's work runs on a worker,
// not the hourglass: the window goes on answering meanwhile. Each controller holds its own;
// Qt stacks them, so two busy controllers show one arrow until both are done.
#pragma once

class BusyCursor {
 public:
  BusyCursor() = default;
  ~BusyCursor() { Show(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

  void Show(bool busy);

 private:
  bool shown_ = false;
};
