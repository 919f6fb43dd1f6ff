/*
 * Keeps each holder's override-cursor pushes and pops paired by remembering its state.
 */
#include "busycursor.h"

#include <QApplication>

void BusyCursor::Show(bool busy) {
  if (busy == shown_) return;
  shown_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}
