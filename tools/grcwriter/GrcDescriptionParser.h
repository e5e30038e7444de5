#pragma once

#include "GrcDescription.h"

#include <QString>

#include <optional>

// Reads the text form of a library description, one statement a line ('#' starts a comment):
//
//   stamp 2024-05-01T10:00:00.000       library date (also: header <int>)
//   item "Main 2"                       starts an item; then version, stamps <date> <date>,
//                                       info "...", extra "...", origin x y, flag n, marker mm,
//                                       colour r g b
//   path                                starts a path; then fill r g b, outline r g b width,
//                                       data tag "Out1" [number n] [value v] [version w]
//                                                [kind k] [colour r g b] [extra e]
//   figure closed|open|<kind> x y       starts a figure; then line x y,
//                                       curve x y c1x c1y c2x c2y, segment kind byte x y [c1x ...]
//   rect x y w h | circle cx cy r [n] | poly closed|open x y x y ...    whole figures
//   cv number value                     a "CV" path carrying one setting
//
// Figure coordinates are relative to the item's origin. Returns the description, or sets `error`
// to the first problem with its line number.
std::optional<GrcDescLibrary> parseGrcDescription(const QString &text, QString &error);
