# The layers of the system, lowest first: the one statement of their order. Each is a folder of src
# building the library qbt_<folder>; a library includes and links only the layers to its left.
# host/sdk, the host's contract (declarations only), may be included from the host layer up.
# scripts/check-layers.cmake checks every folder against this order.
set(QBT_LAYERS platform util report idfbase geometry idf board outline ui host translate plugin)
set(QBT_SDK_INCLUDE host/sdk)
set(QBT_SDK_LOWEST_LAYER host)
