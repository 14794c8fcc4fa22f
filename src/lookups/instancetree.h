// The tree of the inventory instances (the classification of products or services): each row
// of SAINSTA goes under the last row seen one level up, so the tree follows the order of the
// hierarchical codes the rows come in; then it is sorted by caption.
#pragma once

class QTreeWidget;
class QTreeWidgetItem;

namespace tresvia {

class Query;

// Fills the tree from the rows (Nivel, Descrip, CodInst); each node carries its CodInst as
// its Qt::UserRole data. The rows are read from the first.
void FillInstanceTree(QTreeWidget* tree, Query& rows);
// The CodInst a node carries.
int instanceOf(const QTreeWidgetItem* node);

}  // namespace tresvia
