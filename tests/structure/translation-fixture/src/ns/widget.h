/*
 * Declares a Q_OBJECT class inside the nested namespace a::b.
 */
#pragma once
#include <QObject>

namespace a::b {

class CWidget : public QObject
{
    Q_OBJECT
public:
    QString texts() const;
};

} // namespace a::b
