#pragma once

#include "DecoderCvs.h"

#include <QList>
#include <QString>

#include <optional>

class Manufacturers;

// One line of a decoder's identity as the user reads it: a label, its value in words, the key
// that names it in csv and json, and the CVs it comes from.
struct IdentityField
{
    QString key;
    QString label;
    QString text;
    QList<int> cvs;

    bool operator==(const IdentityField &) const = default;
};

// What a decoder's identity CVs say.
struct DecoderIdentity
{
    std::optional<int> manufacturerId;
    QString manufacturer;
    std::optional<int> version;
    std::optional<quint8> configuration;
    bool accessory = false;

    // Locomotive decoders: the address the decoder answers to, or why there is none.
    std::optional<int> address;
    bool longAddress = false;
    QString addressProblem;
    // 0: not in a consist.
    std::optional<int> consistAddress;
    bool consistReversed = false;

    // Accessory decoders: the decoder address (or the output address, with output addressing).
    std::optional<int> accessoryAddress;

    QList<IdentityField> fields;
};

// Decodes the CVs that were read; a part whose CVs are missing says "not read".
DecoderIdentity decodeIdentity(const CvValues &cvs, const Manufacturers &manufacturers);
// The CVs to read for an identity: an accessory decoder's address also needs CV 9.
QList<int> identityCvsFor(const CvValues &alreadyRead);
