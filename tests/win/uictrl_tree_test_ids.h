// Resource ids of the tree control test program.
#pragma once

#define IDI_TREE_NODE 212
#define kNodeMenuId 300
#define ID_NODE_OPEN 301
#define ID_NODE_PROPERTIES 302
