// The table behind the Variables tab: one row per variable of a Calculation, in list order,
// with its name, its value's text and its formula. It reads the calculation directly, so a
// rebuild after a command costs a model reset, not a copy of every cell.
#pragma once

#include <QAbstractTableModel>

namespace qv {

class Calculation;

class VarGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit VarGridModel(const Calculation& calc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    /// A text of several lines shows on one line; its tool tip is the whole text. A stale
    /// variable's row is italic, its name has a mark, and its tool tips say what changed.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    /// The calculation's variables changed: every row is read again.
    void Rebuild();

private:
    const Calculation& m_calc;
};

}  // namespace qv
