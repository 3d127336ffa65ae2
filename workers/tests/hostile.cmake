# Every check kind against hostile servers on loopback, one table.
set(_hs ${CMAKE_CURRENT_SOURCE_DIR}/tests)

add_executable(workers_hostile_net_test ${_hs}/HostileServerNetTest.cpp)
target_include_directories(workers_hostile_net_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${_hs})
target_link_libraries(workers_hostile_net_test PRIVATE workers_test_support workers Monitor orv_gtest psapi)
# Its rows check that each cycle ends within the limit plus a second. It runs beside other tests:
# every check ends on its limit whatever it has read by then (a flood is cut at the limit, not
# at the next pause or cap), so processors shared with other tests make a flood row read less,
# not end later. A case per row, run as three entries.
orv_add_gtest(workers_hostile_net_test LABEL net TIMEOUT 480 COST 120 SHARDS 3)
