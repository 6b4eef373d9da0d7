#include "ccmain/VarGridModel.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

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

/// The mark of a stale variable beside its name: a small amber dot.
QPixmap StaleMark() {
    QPixmap mark(10, 10);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(150, 90, 0));
    painter.setBrush(QColor(240, 170, 30));
    painter.drawEllipse(1, 1, 8, 8);
    return mark;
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
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    // A stale row: italic, marked beside the name, its tool tip naming what changed.
    const bool stale = m_calc.IsStale(index.row());
    if (role == Qt::FontRole) {
        if (!stale) {
            return {};
        }
        QFont italic;
        italic.setItalic(true);
        return italic;
    }
    if (role == Qt::DecorationRole) {
        if (!stale || index.column() != 0) {
            return {};
        }
        static const QPixmap mark = StaleMark();
        return mark;
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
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
        if (stale) {
            text += "\n\nStale: " + ToQString(m_calc.StaleCause(index.row())) +
                    " changed since this value was computed";
        }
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
