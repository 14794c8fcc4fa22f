#include "lookups/instancetree.h"

#include "context/fieldreads.h"
#include "data/query.h"

#include <QTreeWidget>
#include <map>

namespace tresvia {

void FillInstanceTree(QTreeWidget* tree, Query& rows)
{
    tree->clear();
    std::map<int, QTreeWidgetItem*> lastAtLevel;
    for (rows.first(); !rows.eof(); rows.next()) {
        const int level = FieldInteger(rows, QStringLiteral("Nivel"));
        // A level whose parent level has not been seen yet goes to the root.
        const auto parent = lastAtLevel.find(level - 1);
        auto* node = parent != lastAtLevel.end() && level > 1 ? new QTreeWidgetItem(parent->second)
                                                               : new QTreeWidgetItem(tree);
        node->setText(0, FieldText(rows, QStringLiteral("Descrip")));
        node->setData(0, Qt::UserRole, FieldInteger(rows, QStringLiteral("CodInst")));
        lastAtLevel[level] = node;
    }
    tree->sortItems(0, Qt::AscendingOrder);
}

int instanceOf(const QTreeWidgetItem* node)
{
    return node == nullptr ? 0 : node->data(0, Qt::UserRole).toInt();
}

}  // namespace tresvia
