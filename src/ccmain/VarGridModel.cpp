#include "ccmain/VarGridModel.h"

#include "Globals/QtText.h"
#include "ccmain/Calculation.h"

namespace qv {
namespace {

const char* const kHeaders[] = {"Variable", "Value", "Expression"};

/// Line breaks (CR LF, or a lone CR or LF) as single blanks: a cell shows one line.
QString OneLine(QString text) {
    text.replace("\r\n", " ");
    text.replace('\r', ' ');
    text.replace('\n', ' ');
    return text;
}

}  // namespace

VarGridModel::VarGridModel(const Calculation& calc, QObject* parent)
    : QAbstractTableModel(parent), m_calc(calc) {}

int VarGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_calc.Variables().size());
}

int VarGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant VarGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const TVariable& variable = *m_calc.Variables()[static_cast<std::size_t>(index.row())];
    QString text;
    switch (index.column()) {
        case 0:
            text = ToQString(variable.Name);
            break;
        case 1:
            text = ToQString(variable.Value->Text);
            break;
        default:
            text = ToQString(variable.Formula);
            break;
    }
    if (role == Qt::ToolTipRole) {
        text.replace("\r\n", "\n");
        return text;
    }
    return OneLine(std::move(text));
}

QVariant VarGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section >= 0 && section < 3 ? QString(kHeaders[section]) : QVariant();
    }
    // The row handles by which rows are dragged: numbered from 1.
    return section + 1;
}

void VarGridModel::Rebuild() {
    beginResetModel();
    endResetModel();
}

}  // namespace qv
