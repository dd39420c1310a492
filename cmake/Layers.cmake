# The product folders as layers, from the bottom up. A folder's code may include its own
# headers and those of the folders below it, never one above; each folder is one library.
set(VQ_LAYERS refdata controls services sheet editor frame)
