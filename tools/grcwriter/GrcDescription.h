#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// What a library file holds, field by field, as it is written: lengths in the units of the item's
// version (points for old items), figure coordinates relative to the item's origin. Any value may
// be out of range on purpose, so tests can write damaged files.

struct GrcDescStamp
{
    int year = 2024;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

struct GrcDescColour
{
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
};

struct GrcDescSegment
{
    quint8 kind = 1;
    quint8 secondByte = 1;
    double x = 0;
    double y = 0;
    double controls[4] = {0, 0, 0, 0}; // written when kind > 1
};

struct GrcDescFigure
{
    quint8 kind = 1;
    double startX = 0;
    double startY = 0;
    std::vector<GrcDescSegment> segments;
};

struct GrcDescData
{
    qint32 version = 1002;
    qint16 kind = 0;
    QString tag;
    GrcDescColour colour;
    double number = 0;
    double value = 0;
    qint32 extra = 0;
};

struct GrcDescPath
{
    std::vector<GrcDescFigure> figures;
    std::optional<GrcDescColour> fill;
    std::optional<GrcDescColour> outline;
    double outlineWidth = 0;
    std::optional<GrcDescData> data; // written only for items above version 1000
};

struct GrcDescItem
{
    qint32 version = 1004;
    GrcDescStamp stamp1;
    GrcDescStamp stamp2;
    QString name;
    QString extraInfo;
    QString info;
    double originX = 0;
    double originY = 0;
    quint8 flag = 0;
    double markerSize = 0;
    GrcDescColour colour;
    std::vector<GrcDescPath> paths;
};

struct GrcDescLibrary
{
    GrcDescStamp stamp;
    qint32 headerValue = 0;
    std::vector<GrcDescItem> items;
};
