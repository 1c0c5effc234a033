#pragma once
// Used only where Qt's QML integration headers are not installed: the
// TextToSpeech header marks its class for QML, which this program does not
// use, so the mark stands for nothing here.
#define QML_ELEMENT
