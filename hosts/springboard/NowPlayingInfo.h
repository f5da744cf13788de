#pragma once

// The keys of the now-playing information the media controller receives
// (values: "title", "artist", "album" strings; "duration", "elapsedTime"
// seconds; "artworkData" the encoded artwork; "uniqueIdentifier" a number
// naming the track; "explicit" a boolean).
namespace springboard::NowPlayingInfo {
constexpr const char* title = "title";
constexpr const char* artist = "artist";
constexpr const char* album = "album";
constexpr const char* duration = "duration";
constexpr const char* elapsedTime = "elapsedTime";
constexpr const char* artworkData = "artworkData";
constexpr const char* uniqueIdentifier = "uniqueIdentifier";
constexpr const char* isExplicit = "explicit";
}
