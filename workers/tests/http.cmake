# HTTP, HTTPS and FTP checks, the page downloader and the HTML-to-text conversion.
set(_ht ${CMAKE_CURRENT_SOURCE_DIR}/tests)

add_executable(html_text_test ${_ht}/HtmlTextTest.cpp)
target_link_libraries(html_text_test PRIVATE workers orv_gtest)
orv_add_gtest(html_text_test LABEL unit)

add_executable(http_downloader_test ${_ht}/HttpDownloaderTest.cpp)
target_include_directories(http_downloader_test PRIVATE ${_ht})
target_link_libraries(http_downloader_test PRIVATE workers_test_support workers Monitor orv_gtest)
orv_add_gtest(http_downloader_test NAME http_downloader_unit LABEL unit FILTER HttpDownloaderUnit*)
orv_add_gtest(http_downloader_test NAME http_downloader_net LABEL net FILTER HttpDownloaderNet* TIMEOUT 240)

add_executable(http_worker_test ${_ht}/HttpWorkerTest.cpp)
target_include_directories(http_worker_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${_ht})
target_link_libraries(http_worker_test PRIVATE workers_test_support workers Monitor orv_gtest)
orv_add_gtest(http_worker_test NAME http_worker_unit LABEL unit FILTER HttpWorkerUnit*)
orv_add_gtest(http_worker_test NAME http_worker_net LABEL net FILTER HttpWorkerNet* TIMEOUT 240)
# the first HTTPS cycle of a fresh process, before anything else in it spoke TLS
orv_add_gtest(http_worker_test NAME http_worker_net_first_https LABEL net FILTER HttpsFirstCycle.*)

add_executable(ftp_test ${_ht}/FtpTest.cpp)
target_include_directories(ftp_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${_ht})
target_link_libraries(ftp_test PRIVATE workers_test_support workers Monitor orv_gtest)
orv_add_gtest(ftp_test NAME ftp_unit LABEL unit FILTER FtpUnit*)
# (in shards: its nine cases ran 224 s of their 240 in one piece on a loaded machine; in four,
# the two longest, the sessions' handles and the silent server, run in entries of their own)
orv_add_gtest(ftp_test NAME ftp_net LABEL net FILTER FtpNet* TIMEOUT 240 COST 30 SHARDS 4)
