/*
 * Holds the single definition of the log that all recording canvases share.
 */
#include "support/RecordingCanvas.h"

CanvasLog RecordingCanvas::log;
