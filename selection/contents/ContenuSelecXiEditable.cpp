// The instances of the editable article-table content and of their editors, compiled once here.
#include "selection/contents/ContenuSelecXiEditable.h"

template class TContenuSelecXiEditable<TypePaysBU>;
template class TContenuSelecXiEditable<TypeRegionBU>;
template class TContenuSelecXiEditable<TypeVilleBU>;
template class TEditeurSelecXi<TypePaysBU>;
template class TEditeurSelecXi<TypeRegionBU>;
template class TEditeurSelecXi<TypeVilleBU>;
