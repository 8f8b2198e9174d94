# Lays out the program folder beside the programs: bin/ with the Tesseract
# training programs, bin/tessdata/ with the base models and configs, modes/.
# Run as: cmake -DAPP_DIR=... -DTESSDATA_SOURCE=... -P LayoutAppFolder.cmake
file(MAKE_DIRECTORY ${APP_DIR}/bin/tessdata ${APP_DIR}/modes)

foreach(tool tesseract unicharset_extractor mftraining cntraining combine_tessdata lstmtraining)
    find_program(tool_path ${tool} NO_CACHE REQUIRED)
    file(CREATE_LINK ${tool_path} ${APP_DIR}/bin/${tool} SYMBOLIC)
    unset(tool_path)
endforeach()

foreach(item eng.traineddata chi_sim.traineddata configs tessconfigs)
    if(NOT EXISTS ${TESSDATA_SOURCE}/${item})
        message(FATAL_ERROR "missing ${TESSDATA_SOURCE}/${item}: install tesseract-ocr-eng and tesseract-ocr-chi-sim")
    endif()
    # A real file there (a converted trainable model) is kept.
    if(NOT EXISTS ${APP_DIR}/bin/tessdata/${item} OR IS_SYMLINK ${APP_DIR}/bin/tessdata/${item})
        file(CREATE_LINK ${TESSDATA_SOURCE}/${item} ${APP_DIR}/bin/tessdata/${item} SYMBOLIC)
    endif()
endforeach()
